// The exported-model modules beside their peers, in one run (`make bench`): PrepRevit's run, then
// CommonRevit's attribute step; each half prints its times and ratio.
int PrepRevitHalf();
int AttributeHalf();

int main()
{
    const int prep = PrepRevitHalf();
    const int attributes = AttributeHalf();
    return prep != 0 ? prep : attributes;
}
